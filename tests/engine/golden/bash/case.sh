            ;;
        -q)
            # no output at all
            quiet=1
            ;;
        *)
            echo "unknown option: $1" >&2
            exit 2
            ;;
    esac
