CREATE TABLE `events` (
  `id` int(10) unsigned NOT NULL auto_increment,
  `name` varchar(64) default NULL,
  `active` tinyint(1) NOT NULL default TRUE,
  PRIMARY KEY (`id`)
) ENGINE=InnoDB;
