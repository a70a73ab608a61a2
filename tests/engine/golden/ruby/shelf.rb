# frozen_string_literal: true

require 'json'

# A shelf of books, kept in a JSON file.
class Shelf
  attr_reader :books

  def initialize(path)
    @path = path
    @books = File.exist?(path) ? JSON.parse(File.read(path)) : []
  end

  def add(title, year: nil)
    raise ArgumentError, "title is empty" if title.to_s.empty?

    @books << { title: title, year: year || 2024, added: Time.now.to_i }
    self
  end

  def save = File.write(@path, JSON.pretty_generate(@books))
end

Shelf.new("books.json").add("Dune", year: 1965).save
puts :saved, 1.5, nil.inspect
