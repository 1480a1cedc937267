#pragma once
// Names of the binary stream's record codes and of the parts of an
// instruction record.
#include <string>

// Header codes of the binary trace record stream (the first byte of a record).
enum et_record_code_t : unsigned {
  ET_TSD1 = 16,
  ET_SWT_RVT = 31,
  ET_SWT_HART = 32,
  ET_SWT_IS = 33,
  ET_SWT_IRFRA = 34,
  ET_SWT_IRFRD = 35,
  ET_SWT_IRFWA = 36,
  ET_SWT_IRFWD = 37,
  ET_SWT_FRFRA = 38,
  ET_SWT_FRFRD = 39,
  ET_SWT_FRFWA = 40,
  ET_SWT_FRFWD = 41,
  ET_SWT_FR = 42,
  ET_SWT_VA = 43,
  ET_SWT_PA = 44,
  ET_SWT_STD = 45,
  ET_SWT_CM = 46,
  ET_SWT_L2T_URQ = 64,
  ET_SWT_L2T_UWD = 65,
  ET_SWT_L2T_URS = 66,
  ET_SWT_L2T_URD = 67,
  ET_SWT_L2T_URL = 68,
  ET_SWT_L2T_USR = 69,
  ET_SWT_L2T_DRQ = 70,
  ET_SWT_L2T_DWD = 71,
  ET_SWT_L2T_DRS = 72,
  ET_SWT_L2T_DRD = 73,
  ET_SWT_L2T_DRL = 74,
  ET_SWT_L2T_DSR = 75,
  ET_SWT_L2T_HM2 = 76,
  ET_SWT_DCT_HART = 80,
  ET_SWT_DCT_BRQ = 81,
  ET_SWT_DCT_WUP = 82,
  ET_SWT_DCT_DRQ = 83,
  ET_SWT_DCT_DWD = 84,
  ET_SWT_DCT_DRS = 85,
  ET_SWT_DCT_DRD = 86,
  ET_SWT_DCT_DRL = 87,
  ET_SWT_DCT_DSR = 88,
};

// Selectors of the register-read records (SWT_IRFRA/IRFRD, SWT_FRFRA/FRFRD).
enum et_reg_selector_t : unsigned {
  ET_SEL_RS1 = 1,
  ET_SEL_RS2 = 2,
  ET_SEL_RS3 = 3,
  ET_SEL_FRS1 = 5,
  ET_SEL_FRS2 = 6,
  ET_SEL_FRS3 = 7,
  ET_SEL_RSD = 13,
};

// Payload shapes of the L2T and DCT message records.
enum et_payload_shape_t : unsigned {
  ET_SHAPE_NONE,  // not a message record
  ET_SHAPE_RQ,
  ET_SHAPE_WD,  // cache-line chunk data (also the RD records)
  ET_SHAPE_RS,
  ET_SHAPE_RL,
  ET_SHAPE_SR,
  ET_SHAPE_HM2,
  ET_SHAPE_BRQ,
  ET_SHAPE_WUP,
};

// The payload shape of an L2T (64..76) or DCT (81..88) record code;
// ET_SHAPE_NONE for any other code.
et_payload_shape_t et_message_shape(unsigned long code);

// The short name of an L2T or DCT record code ("URQ", "BRQ", ...), the name
// used in the message texts; null for any other code.
const char* et_message_name(unsigned long code);

// The parts of an instruction record.
enum class et_record_t : unsigned {
  UIID = 0,
  STAGE = 1,
  REG_ADDR = 2,
  REG_DATA = 3,
  EA = 4,
  PC = 5,
  PRIL = 6,
  CAUSE = 7,
  TRIG = 8,
  PA = 9,
  CHUNK = 10,
  FR = 11,
  SD = 12,
};

// "TSD1", "SWT_IS", ...; "unknown (<code>)" for a code that is not a record.
std::string mh_record_to_string(unsigned long code);

// "UIID" ... "SD"; "unknown (<value>)" otherwise.
std::string et_record_to_string(et_record_t record);
