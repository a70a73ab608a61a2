  async load(url: string): Promise<Map<string, number>> {
    const response = await fetch(url);
    const rows = (await response.json()) as Array<[string, number]>;
    return new Map(rows.filter(([, n]) => n > 0xff)); // only the large ones
  }
