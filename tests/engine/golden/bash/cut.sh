    -l)
        echo $"ldd: option \`$1' is ambiguous" >&2
        exit 1 ;;
    *)
        # it's the last one
        break ;;
  esac
done
