#pragma once

#include "marco/controlador.h"
#include "models/kit_venta.h"

#include <QList>
#include <QProperty>
#include <QString>
#include <QVariant>
#include <functional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace nuvra {

class ApiKitService;

// La lista de kits de venta ("/kits-ventas"): desde aquí se crean, editan, copian y quitan.
class KitsController : public Controlador {
    Q_OBJECT
public:
    KitsController();

    QProperty<bool> cargando{false};
    QProperty<bool> mostrarOcultos{false};
    QProperty<QList<KitVenta>> kits;

    // Dónde se abre la confirmación de quitar.
    std::function<QWidget*()> contextoDialogos;
    // "¿Quitar …?"; sin valor, el diálogo de verdad. Las pruebas lo cambian.
    std::function<QCoro::Task<bool>(KitVenta)> confirmarQuitar;

    void onInit() override;
    void onClose() override;

    QCoro::Task<> cargar();
    void cambiarFiltroOcultos(bool valor);
    QCoro::Task<> abrirNuevo();
    QCoro::Task<> abrirEditar(KitVenta kit);
    QCoro::Task<> abrirDuplicar(KitVenta kit);
    QCoro::Task<> trasGuardar(QVariant resultado);
    QCoro::Task<> quitar(KitVenta kit);

    static bool estaOculto(const KitVenta& kit) { return kit.eliminado.toUpper() == u"S"; }
    // "SKU X · 3 componente(s) · $1,250" o "Oculto · SKU X · 3 componente(s)".
    static QString subtitulo(const KitVenta& kit);

private:
    QCoro::Task<> abrirFormulario_(QVariant argumentos);

    ApiKitService& api_;
    // Las cargas se enciman (una recarga tras otra, un cambio de empresa): solo la última
    // aplica su respuesta y apaga `cargando`.
    quint64 cargaVigente_ = 0;
};

} // namespace nuvra
