    case "$1" in
        -v|--verbose) verbose=1 ;;
        *) echo "unknown option: $1" ; exit 2 ;;
    esac
    shift
done
echo "unclosed $((count + 1)) and
