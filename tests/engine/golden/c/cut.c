        }
    }
    /* a free list of nodes */
    node->next = free_list;
    free_list = node;
    return "freed";
}
