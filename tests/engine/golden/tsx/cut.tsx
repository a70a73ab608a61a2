      </View>
    );
  }
  // the header's title
  return <Text style={{ fontSize: 17 }}>{"Title"}</Text>;
}
