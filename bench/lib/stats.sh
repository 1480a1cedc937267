# shellcheck shell=bash
# Sourced by the comparison scripts under bench/.
#   stats_summary <file>       "median min max q1 q3 peak" of a file of
#                              "value [peak]" lines; q1 and q3 are the
#                              quartiles (the runs a quarter from either end),
#                              peak the largest second column (0 without one).
#   stats_ratios <cand> <base> "min q1 median q3 max" of cand/base, line by
#                              line, of the first columns.
stats_summary() {
  sort -n "$1" | awk '{ t[NR] = $1; if ($2 > p) p = $2 }
    END { m = NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2
          q = int((NR + 3) / 4)
          printf "%.4f %.4f %.4f %.4f %.4f %d\n", m, t[1], t[NR], t[q], t[NR + 1 - q], p }'
}

stats_ratios() {
  paste -d ' ' <(cut -d ' ' -f 1 "$1") <(cut -d ' ' -f 1 "$2") | awk '{ print $1 / $2 }' | sort -n |
    awk '{ r[NR] = $1 }
      END { m = NR % 2 ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2
            q = int((NR + 3) / 4)
            printf "%.3f %.3f %.3f %.3f %.3f\n", r[1], r[q], m, r[NR + 1 - q], r[NR] }'
}

# stats_median_ratio <work-dir> <name>: the candidate/base ratio of the
# medians of <work-dir>/<name>.candidate and <work-dir>/<name>.base.
stats_median_ratio() {
  local b c
  read -r b _ < <(stats_summary "$1/$2.base")
  read -r c _ < <(stats_summary "$1/$2.candidate")
  awk -v c="$c" -v b="$b" 'BEGIN { printf "%.3f", c / b }'
}

# stats_round_table <work-dir> <title> <name>...: per name, stats_ratios of
# <work-dir>/<name>.candidate and .base, as a table under its heading.
stats_round_table() {
  local work=$1 title=$2 n lo q1 m q3 hi
  shift 2
  echo "candidate/base of the two runs of each round"
  printf '%-8s %7s %7s %7s %7s %7s\n' "$title" min q1 median q3 max
  for n in "$@"; do
    read -r lo q1 m q3 hi < <(stats_ratios "$work/$n.candidate" "$work/$n.base")
    printf '%-8s %7.3f %7.3f %7.3f %7.3f %7.3f\n' "$n" "$lo" "$q1" "$m" "$q3" "$hi"
  done
}
