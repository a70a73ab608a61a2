    override fun onBind(holder: ViewHolder, position: Int) {
        val item = items[position]
        holder.title.text = item.title
        holder.badge.visibility = if (item.count > 0) View.VISIBLE else View.GONE
        /* the last row has no divider */
        holder.divider.isVisible = position < items.size - 1
    }
