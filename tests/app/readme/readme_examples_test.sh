#!/usr/bin/env bash
# Runs every example of the README's expression-language section as a user
# pastes it, with `calculator` the program under test, and compares what it
# prints with the result written after its `#`. Each code line of the section
# has to be such an example, so that none is passed over; a result "Error …"
# has to come with status 1, a value with status 0.
# Usage: readme_examples_test.sh README CALCULATOR
set -uo pipefail

readme=$1
calculator=$2

bin=$(mktemp -d)
trap 'rm -rf "$bin"' EXIT
ln -s "$calculator" "$bin/calculator"

section=$(awk '/^## The expression language$/ { inside = 1; next } inside && /^## / { exit } inside' "$readme")
example='^(.*calculator --eval.*[^[:space:]])[[:space:]]+# (.+)$'
passed=0
failed=0
while IFS= read -r line; do
  [[ $line == "    "* ]] || continue
  code=${line#    }
  if [[ ! $code =~ $example ]]; then
    echo "not an example of the form: COMMAND  # RESULT: $code"
    failed=$((failed + 1))
    continue
  fi
  command=${BASH_REMATCH[1]}
  expected=${BASH_REMATCH[2]}
  [[ $expected == "Error "* ]] && expected_status=1 || expected_status=0
  out=$(PATH="$bin:$PATH" bash -c "$command" 2>&1)
  status=$?
  if [ "$out" = "$expected" ] && [ "$status" -eq "$expected_status" ]; then
    passed=$((passed + 1))
  else
    echo "FAILED: $command"
    echo "  README: $expected (status $expected_status)"
    echo "  got:    ${out:0:200} (status $status)"
    failed=$((failed + 1))
  fi
done <<<"$section"

if [ $((passed + failed)) -eq 0 ]; then
  echo "no examples found in the expression-language section of $readme"
  exit 1
fi
echo "README examples: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
