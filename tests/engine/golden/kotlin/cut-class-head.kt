) : Record, Serializable

@OptimizedRecord
internal class PermissionResponse(
  @Field var granted: Boolean,
  @Field var status: String?
) : Record, Serializable {
  constructor(bundle: Bundle) : this(
    granted = bundle.getBoolean("granted"),
    status = bundle.getString("status")
      ?: throw ConversionException("value under `status` key is undefined")
  )
}
