    }
  }
  /** the subscriber's teardown */
  unsubscribe(): void {
    this.closed = true;
  }
}
