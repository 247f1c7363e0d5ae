# bash completion for zorvpc (installed as
# share/bash-completion/completions/zorvpc).
_zorvpc() {
    local cur prev verb i
    COMPREPLY=()
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    verb=
    for ((i = 1; i < COMP_CWORD; i++)); do
        case ${COMP_WORDS[i]} in
            boot|run|new) verb=${COMP_WORDS[i]}; break ;;
            --) return 0 ;;  # the DOS command line is the user's
        esac
    done
    for ((i = 1; i < COMP_CWORD; i++)); do
        [[ ${COMP_WORDS[i]} == -- ]] && return 0
    done
    case $verb in
        "")
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W "--help --version" -- "$cur"))
            else
                COMPREPLY=($(compgen -W "boot run new" -- "$cur") $(compgen -d -- "$cur"))
            fi
            ;;
        boot)
            COMPREPLY=($(compgen -d -- "$cur"))
            ;;
        new)
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W "--installed" -- "$cur"))
            else
                COMPREPLY=($(compgen -d -- "$cur"))
            fi
            ;;
        run)
            case $prev in
                --keys|--screen|--trace) COMPREPLY=($(compgen -f -- "$cur")); return 0 ;;
                --dumps) COMPREPLY=($(compgen -d -- "$cur")); return 0 ;;
                --time|--date) return 0 ;;
            esac
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W "--keys --dumps --screen --quiet --trace --hold-shift --time --date --" -- "$cur"))
            else
                COMPREPLY=($(compgen -d -- "$cur"))
            fi
            ;;
    esac
    return 0
}
complete -o filenames -F _zorvpc zorvpc
