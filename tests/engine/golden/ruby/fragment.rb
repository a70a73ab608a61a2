      when /^\d+$/ then value.to_i
      when 'true', 'false' then value == 'true'
      else
        value # a plain string
      end
    end
    puts "parsed #{count} values
