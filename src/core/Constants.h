#pragma once

// Command ids of the native layer's older protocol. The client sends none of
// them; they stay for the scripts and the host side that still name them.
class Constants {
 public:
  static constexpr int CMDID_BASE = 1000;
  static constexpr int CMDID_UCA_LOGIN = 1000;
  static constexpr int CMDID_UCA_PAY = 1001;
  static constexpr int CMDID_UCA_HTTP_LOGIN_FINISHED = 1002;
  static constexpr int CMDID_ACU_SDK_LOGIN_FINISH = 1003;
  static constexpr int CMDID_ACU_SDK_PAY_FINISH = 1004;
  static constexpr int CMDID_ACU_NOTIFY_PAY_CHECKED_OVER = 1005;
  static constexpr int CMDID_UCA_GET_PRODUCT = 1006;
  static constexpr int CMDID_ACU_GET_PRODUCTS_FINISH = 1007;
  static constexpr int CMDID_UCT_SHARE_APPLICATION = 1008;
};
