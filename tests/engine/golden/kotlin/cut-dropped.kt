    else -> {
      log("unknown style: $style. Falling back to the default.")
    }
  }
  return builder.build()
}

/** The colour of the params, "#RRGGBB" or a map of "light" and "dark". */
@Suppress("unused")
private fun colour(params: Map<String, Any>?): Int? {
  // First check if it's a map { "light": "#RRGGBB", "dark": "#RRGGBB" }
  if (params == null) {
    return null
  }
