# Completes snipmark-convert's command lines with its bash completion, the program asked at
# completion time: options, languages, configuration names (quoted, never evaluated), files.
set -euo pipefail
CONVERT=$1
COMPLETION=$2

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
mkdir "$WORK/bin" "$WORK/cwd"
ln -s "$CONVERT" "$WORK/bin/snipmark-convert"
export PATH=$WORK/bin:$PATH XDG_CONFIG_HOME=$WORK/config XDG_DATA_HOME=$WORK/data
cd "$WORK/cwd"

# A store of three named configurations with empty decorations, in the current directory.
names=('Web (CSS classes)' '$(touch pwned)' 'plain')
{
    printf '\x03\x00\x00\x00'
    for name in "${names[@]}"; do
        printf "\\x$(printf %02x ${#name})%s" "$name"
        printf '\x00%.0s' {1..14}
        printf '\x04\x00\x00\x00'
    done
} >Snipmark.cfg
touch keywords.txt

source /usr/share/bash-completion/bash_completion
source "$COMPLETION"

# complete WORD...: the candidates for the last WORD, one a line, sorted.
complete() {
    COMP_WORDS=(snipmark-convert "$@")
    COMP_CWORD=$#
    COMP_LINE="${COMP_WORDS[*]}"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _snipmark_convert snipmark-convert "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
    [ ${#COMPREPLY[@]} -eq 0 ] || printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort
}

failures=0
expect() {
    local expected=$1
    shift
    local got
    got=$(complete "$@")
    if [ "$got" != "$expected" ]; then
        echo "FAIL: completing '$*': expected"$'\n'"$expected"$'\n'"got"$'\n'"$got" >&2
        failures=$((failures + 1))
    fi
}

expect $'--lang\n--list-configs\n--list-languages' --l
expect "$(snipmark-convert --list-languages | cut -f1 | LC_ALL=C sort)" --lang ''
expect vb --lang v
expect idl --lang=i
expect $'Web\\ \\(CSS\\ classes\\)\n\\$\\(touch\\ pwned\\)\nplain' --config ''
expect 'Web\ \(CSS\ classes\)' --config 'web\ \('
expect Snipmark.cfg file.cpp S
expect keywords.txt --keywords k
expect '' --tab-size ''
[ ! -e pwned ] || { echo "FAIL: a configuration's name was evaluated" >&2; failures=$((failures + 1)); }
[ "$failures" -eq 0 ]
