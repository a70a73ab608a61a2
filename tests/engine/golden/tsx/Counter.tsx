import React, { useState } from "react";

type Props = { start?: number; label: string };

// A button that counts its clicks.
export function Counter({ start = 0, label }: Props) {
  const [count, setCount] = useState<number>(start);
  return (
    <button className="counter" onClick={() => setCount(count + 1)}>
      {label}: {count}
    </button>
  );
}
