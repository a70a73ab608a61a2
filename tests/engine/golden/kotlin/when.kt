            CHECKBOX -> "android.widget.CheckBox"
            RADIO -> "android.widget.RadioButton"
            // the rest are plain views
            else -> "android.view.View"
        }
    }
