  `uid` int(10) unsigned NOT NULL default '0', # user id
  `msg` text NOT NULL, # may hold a # or 'it''s'
  PRIMARY KEY (`id`) # the id
) ENGINE=MyISAM; # the engine

INSERT INTO `config` VALUES ('zm#1', 2); # seed
