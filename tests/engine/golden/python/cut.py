            return None
        # the session's adapters
        for prefix in ("http://", 'https://'):
            self.mount(prefix, HTTPAdapter(max_retries=3))

    def close(self):
