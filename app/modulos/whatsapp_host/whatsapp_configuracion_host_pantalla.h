#pragma once

#include <QWidget>

namespace nuvra {

// La página de "/configuracion-whatsapp": la pantalla de la biblioteca sobre un repositorio
// nuevo del servidor de la empresa.
class WhatsappConfiguracionHostPantalla : public QWidget {
    Q_OBJECT
public:
    explicit WhatsappConfiguracionHostPantalla(QWidget* parent = nullptr);
};

} // namespace nuvra
