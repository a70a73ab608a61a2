#![allow(dead_code)]
#[cfg(feature = "x")]
#[derive(Debug, Clone)]
#[doc = "Doc, it's here."]
#[cfg_attr(doc_cfg, doc(cfg(feature = "full")))]
#[serde::rename(x = 1)]
struct A;
