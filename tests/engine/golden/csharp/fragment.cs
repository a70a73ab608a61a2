        public async Task<bool> SaveAsync(Stream target, CancellationToken token = default)
        {
            var text = JsonSerializer.Serialize(this);
            char last = text[^1];
            await target.WriteAsync(Encoding.UTF8.GetBytes(text), token); // 0.5 s at most
            return last == '}';
        }
    }
