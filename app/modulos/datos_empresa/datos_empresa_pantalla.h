#pragma once

#include "modulos/datos_empresa/datos_facturacion_pdf.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

class DatosEmpresaController;

// "/datos-empresa": las empresas del negocio, el formulario de la mostrada, sus cuentas
// bancarias y su emisor de CFDI.
class DatosEmpresaPantalla : public QWidget {
    Q_OBJECT
public:
    explicit DatosEmpresaPantalla(QWidget* parent = nullptr);

    // La hoja "Enviar por WhatsApp": qué cuenta va en el PDF; nada al cerrarla.
    static QCoro::Task<std::optional<TipoCuentaFacturacion>> elegirCuentaFacturacion(QWidget* contexto);
    // Lo que lleva esa hoja: el título y las dos cuentas, que llaman a `elegir`.
    static QWidget* contenidoHojaCuentas(std::function<void(TipoCuentaFacturacion)> elegir);

private:
    QWidget* construirContenido_();
    QWidget* construirFacturacion_();
    QCoro::Task<> enviarDatosFacturacion_();

    QPointer<DatosEmpresaController> c_;
};

} // namespace nuvra
