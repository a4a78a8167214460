#!/bin/sh
# A stand-in for the solver in the scheduler's tests: notes its arguments, then waits.
echo "$*" >> "${TNQ_FAKE_LOG:-/dev/null}"
sleep "${TNQ_FAKE_SLEEP:-0}"
