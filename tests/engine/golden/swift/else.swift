        }
      } else {
        // no rear camera
        return "none"
      }
    }
