            }
        }
        // the callback gets the file's entry
        callbackContext.success(getEntry(file));
        return true;
    }
}
