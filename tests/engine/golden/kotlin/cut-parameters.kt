  private val eventType: EventType,
  private val eventMap: WritableMap?,
) : Event<SheetEvent>(surfaceId, viewTag) {
  override fun getEventName(): String = "onSheet$eventType"

  enum class EventType {
    OnSubmit,
    OnError,
  }
}
