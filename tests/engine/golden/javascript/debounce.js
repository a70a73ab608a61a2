#!/usr/bin/env node
'use strict';

// Calls fn once the calls have stopped for wait milliseconds.
export function debounce(fn, wait = 250) {
  let timer = null;
  return function (...args) {
    clearTimeout(timer);
    timer = setTimeout(() => fn.apply(this, args), wait);
  };
}

const pattern = /^\d{3}-\d{4}$/;
const label = `waited ${0.25 * 1000} ms`;
console.log(pattern.test('555-1234'), label, typeof undefined, true);
