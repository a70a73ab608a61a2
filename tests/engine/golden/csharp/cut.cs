[assembly: AssemblyTitle("Cordova")]
[assembly: AssemblyVersion("1.0.0.0")]
        }
        // the plugin's result
        DispatchCommandResult(new PluginResult(PluginResult.Status.OK, "done"));
    }
}
