# Timed phases of a script: `phase <name>` ends the phase before it and
# starts the next; when the script exits, however it exits, a table of each
# phase's wall time, the processor time of the programs it ran (user +
# system, which a busy machine does not inflate the way it does wall time)
# and its result is printed. The phase running when the script fails is
# marked failed.

PHASE_NAMES=()
PHASE_WALL=()
PHASE_CPU=()
PHASE_RESULT=()
PHASE_CURRENT=""
PHASE_START=0
PHASE_START_CPU=0

PHASE_TIMES="$(mktemp)"

# Processor seconds used so far by the script's finished child processes
# (the builtin 'times' runs in this shell, not in a subshell whose children
# would be its own; the caller reads PHASE_CPU_NOW).
_phase_child_cpu() {
  times >"$PHASE_TIMES"
  PHASE_CPU_NOW=$(tail -n 1 "$PHASE_TIMES" | awk '{
    total = 0
    for (i = 1; i <= 2; i++) {
      split($i, part, "m"); sub("s", "", part[2])
      total += part[1] * 60 + part[2]
    }
    printf "%.1f", total
  }')
}

_phase_close() {
  [ -n "$PHASE_CURRENT" ] || return 0
  local now cpu
  now=$(date +%s.%N)
  _phase_child_cpu
  cpu=$PHASE_CPU_NOW
  PHASE_NAMES+=("$PHASE_CURRENT")
  PHASE_WALL+=("$(awk -v a="$PHASE_START" -v b="$now" 'BEGIN { printf "%.1f", b - a }')")
  PHASE_CPU+=("$(awk -v a="$PHASE_START_CPU" -v b="$cpu" 'BEGIN { printf "%.1f", b - a }')")
  PHASE_RESULT+=("$1")
  PHASE_CURRENT=""
}

# phase <name>: the next phase begins.
phase() {
  _phase_close ok
  PHASE_CURRENT="$1"
  PHASE_START=$(date +%s.%N)
  _phase_child_cpu
  PHASE_START_CPU=$PHASE_CPU_NOW
}

_phase_clock() {
  awk -v s="$1" 'BEGIN { s = int(s + 0.5); printf "%d:%02d:%02d", s / 3600, (s % 3600) / 60, s % 60 }'
}

# phase_report: closes the last phase and prints the table (the EXIT trap).
phase_report() {
  local rc=$?
  if ((rc)); then _phase_close failed; else _phase_close ok; fi
  rm -f "$PHASE_TIMES"
  ((${#PHASE_NAMES[@]})) || return "$rc"
  local i wall=0 cpu=0
  echo
  printf '%-28s %10s %12s  %s\n' "Phase" "Wall time" "CPU seconds" "Result"
  for i in "${!PHASE_NAMES[@]}"; do
    printf '%-28s %10s %12s  %s\n' "${PHASE_NAMES[$i]}" "$(_phase_clock "${PHASE_WALL[$i]}")" \
      "${PHASE_CPU[$i]}" "${PHASE_RESULT[$i]}"
    wall=$(awk -v a="$wall" -v b="${PHASE_WALL[$i]}" 'BEGIN { print a + b }')
    cpu=$(awk -v a="$cpu" -v b="${PHASE_CPU[$i]}" 'BEGIN { printf "%.1f", a + b }')
  done
  printf '%-28s %10s %12s  %s\n' "total" "$(_phase_clock "$wall")" "$cpu" "$( ((rc)) && echo failed || echo ok)"
  return "$rc"
}

trap phase_report EXIT
