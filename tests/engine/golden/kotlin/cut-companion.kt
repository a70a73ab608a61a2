    when (this) {
      YUV -> ImageFormat.YUV_420_888
      RGB -> ImageFormat.RGBA_8888
      else -> throw FormatNotSupportedError(this.unionValue)
    }

  companion object : JSUnionValue.Companion<PixelFormat> {
    private const val TAG = "PixelFormat"
    fun fromImageFormat(imageFormat: Int): PixelFormat =
      when (imageFormat) {
        ImageFormat.YUV_420_888 -> YUV
        else -> {
          Log.w(TAG, "Unknown format! ${ImageFormats.nameOf(imageFormat)}")
          UNKNOWN
        }
      }
