    style.getMap("font")?.let { font ->
      button.typography(
        Button.Typography()
          .fontResId(fontOf(font, "family", context)),
      )
    }
    return button
  }

  private fun mapColors(
    params: ReadableMap?,
    isLight: Boolean,
  ): Button.Colors {
    val colors = if (isLight) {
      Button.Colors.light()
    } else {
      Button.Colors.dark()
    }
    params.color("background", isLight)?.let(colors::background)
    params.color("text", isLight)?.let(colors::onBackground)
    return colors
  }
