    }

    /** The first device of the back session. */
    // Check if it's a plain string
    if let first = session.devices.first {
      return first
    }
    return nil
  }
