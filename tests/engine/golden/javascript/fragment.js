    }
    if (response.status === 404) {
      return null;
    }
  } catch (error) {
    /* retry once */
    return fetchUser(id, { retry: false, message: "failed: \" + error.message
