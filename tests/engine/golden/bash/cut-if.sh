            COMPREPLY=($(compgen -W "$opts" -- "$cur"))
        fi
    elif ((cword == 1)); then
        COMPREPLY=($(compgen -A function -- "$cur"))
    else
        # it's an option's value
        COMPREPLY=("$cur")
    fi
done
echo "done: $count"
