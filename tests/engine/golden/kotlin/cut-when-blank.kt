
          DROPPED_TYPE -> onDropped(context, intent)

          PRESENT_TYPE -> onPresent(context, intent)

          else -> throw IllegalArgumentException("Unknown type: $type. Ignoring.")
        }
      }
