    }
  }
  // the router's next handler
  return next(`route ${name}`, 404);
};
