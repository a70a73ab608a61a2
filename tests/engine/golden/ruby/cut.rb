      end
    end
    # the task's prerequisites
    def prerequisites
      @prerequisites ||= ["default", 'clean']
    end
  end
