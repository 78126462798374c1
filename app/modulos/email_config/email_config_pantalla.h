#pragma once

#include <QWidget>

namespace nuvra {

class EmailConfigController;

// "Correo (Email API)": los ajustes del canal de correo y el envío de prueba.
class EmailConfigPantalla : public QWidget {
    Q_OBJECT
public:
    explicit EmailConfigPantalla(QWidget* parent = nullptr);

private:
    EmailConfigController& c_;
};

} // namespace nuvra
