#pragma once

#include "marco/controlador.h"
#include "models/precarga_venta.h"

#include <QList>
#include <QProperty>
#include <QString>
#include <QVariant>
#include <functional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace nuvra {

class ApiPrecargaService;

// La lista de precargas de venta ("/precargas-ventas"): desde aquí se crean, editan, copian
// y quitan.
class PrecargasController : public Controlador {
    Q_OBJECT
public:
    PrecargasController();

    QProperty<bool> cargando{false};
    QProperty<bool> mostrarOcultos{false};
    QProperty<QList<PrecargaVenta>> precargas;

    // Dónde se abre la confirmación de quitar.
    std::function<QWidget*()> contextoDialogos;
    // "¿Quitar …?"; sin valor, el diálogo de verdad. Las pruebas lo cambian.
    std::function<QCoro::Task<bool>(PrecargaVenta)> confirmarQuitar;

    void onInit() override;
    void onClose() override;

    QCoro::Task<> cargar();
    void cambiarFiltroOcultos(bool valor);
    QCoro::Task<> abrirNueva();
    QCoro::Task<> abrirEditar(PrecargaVenta precarga);
    QCoro::Task<> abrirDuplicar(PrecargaVenta precarga);
    QCoro::Task<> trasGuardar(QVariant resultado);
    QCoro::Task<> quitar(PrecargaVenta precarga);

    // "3 ítem(s)" u "Oculta · 3 ítem(s)".
    static QString subtitulo(const PrecargaVenta& precarga);

private:
    QCoro::Task<> abrirFormulario_(QVariant argumentos);

    ApiPrecargaService& api_;
    // Las cargas se enciman (una recarga tras otra, un cambio de empresa): solo la última
    // aplica su respuesta y apaga `cargando`.
    quint64 cargaVigente_ = 0;
};

} // namespace nuvra
