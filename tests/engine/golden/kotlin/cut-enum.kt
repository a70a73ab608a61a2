  VIDEO2160P("2160p"),
  VIDEO1080P("1080p"),
  LOW("low") { override fun label() = "Low, it's small" };

  companion object {
    fun of(value: String) = values().first { it.value == value }
  }
}
