#pragma once

#include <QWidget>

class QScrollArea;

namespace nuvra {

class AgregarClienteController;
struct ResultadoChequeoRfcCliente;

// El formulario del cliente (alta y edición): identidad, contacto, crédito y los datos para
// facturar con sus tres ayudas.
class AgregarClientePantalla : public QWidget {
    Q_OBJECT
public:
    explicit AgregarClientePantalla(QWidget* parent = nullptr);

    // El recuadro del resultado de la revisión en las listas del SAT.
    enum class EstadoBannerSat { bloqueado, advertencia, correcto };
    static EstadoBannerSat estadoBannerSat(const ResultadoChequeoRfcCliente& r);
    static QString tituloBannerSat(const ResultadoChequeoRfcCliente& r);
    static QStringList lineasBannerSat(const ResultadoChequeoRfcCliente& r);

private:
    void construir_();

    AgregarClienteController& c_;
    QWidget* cuerpo_ = nullptr;
};

} // namespace nuvra
