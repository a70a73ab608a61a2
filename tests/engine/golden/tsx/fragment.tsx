      {items.length === 0 ? (
        <p className="empty">Nothing yet</p>
      ) : (
        items.map((item) => <Row key={item.id} item={item} selected={false} />)
      )}
    </ul>
  );
}
