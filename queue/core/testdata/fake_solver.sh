#!/bin/sh
# A stand-in for the solver in the scheduler's tests: notes its arguments, then waits. The wait
# takes the shell's process, so that killing the task's process ends it (no orphan keeps the
# test's output open).
echo "$*" >> "${TNQ_FAKE_LOG:-/dev/null}"
exec sleep "${TNQ_FAKE_SLEEP:-0}"
