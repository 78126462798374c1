/*
 * Shows the suppliers as rows with a hide and a delete button, and passes the taps to the
 * controller. Data goes from the controller's list to the model, and the delegate paints the rows
 * from the model's roles. A tap comes back as a row and a button number, which are turned into a
 * supplier and an action. While the controller is loading or writing, the same cargando flag
 * drives the page, the row buttons and the switch for hidden suppliers.
 */
#include "modulos/proveedores/eliminar_proveedor/eliminar_proveedor_pantalla.h"

#include "core/formato/formato_moneda.h"
#include "core/ui/app_boton_mostrar_ocultos.h"
#include "core/ui/app_responsive_page_body.h"
#include "core/ui/app_titulo_appbar.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/proveedores/delegado_fila_proveedor.h"
#include "modulos/proveedores/eliminar_proveedor/eliminar_proveedor_controller.h"
#include "modulos/proveedores/lista_proveedores_pagina.h"

#include <QVBoxLayout>

namespace nuvra {

namespace {
const QString kOrigenEliminarProveedor = QStringLiteral("EliminarProveedor");
}

// Gives a single line with no line break, which matches the one detail line requested from the
// delegate. The deleted mark is shown exactly as the record holds it.
QString ModeloEliminarProveedores::detalle(const Proveedor& p) {
    return QStringLiteral("Eliminado: ") + p.eliminadoProveedor + QStringLiteral(" | Deuda: ") +
           formatoMoneda(p.deudaProveedor);
}

// The delegate takes the name from DisplayRole and the detail from UserRole. Screen readers get
// the name too, and other roles get an empty QVariant, which Qt views take as no data.
QVariant ModeloEliminarProveedores::dato(const Proveedor& p, int rol) const {
    if (rol == Qt::DisplayRole || rol == Qt::AccessibleTextRole) return p.nombreProveedor;
    if (rol == Qt::UserRole) return detalle(p);
    return {};
}

EliminarProveedorPantalla::EliminarProveedorPantalla(QWidget* parent)
    : QWidget(parent)
    , c_(buscar<EliminarProveedorController>()) {
    setObjectName(QStringLiteral("eliminarProveedorPantalla"));
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    auto* ocultos = new AppBotonMostrarOcultos(
        c_.incluirOcultos, [this](bool v) { lanzar(c_.toggleIncluirOcultos(v), kOrigenEliminarProveedor); });
    ocultos->setObjectName(QStringLiteral("mostrarOcultosProveedores"));
    // Blocks the switch during a load, so that a second load with the opposite setting is not
    // started from here.
    observar(ocultos, c_.cargando, [ocultos](bool cargando) { ocultos->setEnabled(!cargando); });
    AppTituloAppbar::Opciones op;
    op.acciones = {ocultos};
    raiz->addWidget(new AppTituloAppbar(QStringLiteral("Eliminar/Ocultar Proveedores"), op, this));

    modelo_ = new ModeloEliminarProveedores(this);
    pagina_ = new ListaProveedoresPagina(modelo_, QStringLiteral("listaDepuracionProveedores"));
    // The position of each button in this list is the number reported on a tap, so it must match
    // the Boton enum: 0 hides, 1 deletes. Swapping the two entries without the enum would make the
    // hide icon delete for good.
    auto* delegado = new DelegadoFilaProveedor(
        {{QStringLiteral("visibility_off"), QStringLiteral("Ocultar"), std::nullopt},
         {QStringLiteral("delete_forever"), QStringLiteral("Eliminar permanente"), QColor(0xD3, 0x2F, 0x2F)}},
        1,
        [this](int fila, int boton, const QRect&) {
            // The row number is checked against the current model, since the list may have been
            // replaced by a shorter one. With 3 rows, 0 to 2 pass and 3 is ignored.
            if (fila < 0 || fila >= modelo_->rowCount()) return;
            const Proveedor p = modelo_->en(fila);
            // Whatever is not ocultar ends in the permanent delete, so a third button needs its
            // own branch here.
            if (boton == ocultar)
                lanzar(c_.ocultarProveedor(p), kOrigenEliminarProveedor);
            else
                lanzar(c_.eliminarPermanente(p), kOrigenEliminarProveedor);
        },
        pagina_->lista());
    // Asked through a function rather than stored, so the delegate gets the controller's current
    // value at each call.
    delegado->ocupado = [this] { return c_.cargando.value(); };
    pagina_->lista()->setItemDelegate(delegado);

    raiz->addWidget(
        new AppResponsivePageBody(
            QStringLiteral(u"Depuración de proveedores"),
            QStringLiteral("Controla proveedores ocultos y elimina definitivamente cuando sea necesario."),
            pagina_, 920, true),
        1);
    // The model is filled before the page is told whether there are rows, so the list never
    // appears with the previous contents.
    parteReactiva(this, [this] {
        const auto& lista = c_.proveedores.value();
        modelo_->actualizar(lista);
        pagina_->mostrar(c_.cargando.value(), !lista.isEmpty());
    });
}

} // namespace nuvra
