/*
 * Shows one status line per SKU code, with a spinner while it is being checked. The constructor
 * builds two columns through crearColumna_, and mostrar then repaints them from a complete state,
 * so nothing is carried over from the previous call. pintar_ takes the wording from texto and
 * picks the colour and weight separately. The whole row hides itself when neither column has
 * anything to say.
 */
#include "modulos/articulos/ingreso_rapido/articulo_validacion_sku_mensajes.h"

#include "core/theme/app_theme.h"
#include "core/ui/estilos_kit.h"
#include "core/ui/indicador_circular.h"

#include <QHBoxLayout>
#include <QLabel>

namespace nuvra {

namespace {

// El verde de «disponible»: el esquema del tema no trae un color de éxito.
const QColor kVerdeDisponible(0x2E, 0x7D, 0x32);

} // namespace

ArticuloValidacionSkuMensajes::ArticuloValidacionSkuMensajes(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("mensajesSku"));
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(12);
    sku_ = crearColumna_(QStringLiteral("mensajeSku"));
    skuProveedor_ = crearColumna_(QStringLiteral("mensajeSkuProveedor"));
    fila->addWidget(sku_.contenedor, 1, Qt::AlignTop);
    fila->addWidget(skuProveedor_.contenedor, 1, Qt::AlignTop);
    // The default state has no text and no supplier column, so the row starts hidden.
    mostrar({});
}

ArticuloValidacionSkuMensajes::Columna ArticuloValidacionSkuMensajes::crearColumna_(const QString& nombre) {
    Columna c;
    // The Qt parents own these widgets; Columna just keeps plain pointers to them.
    c.contenedor = new QWidget(this);
    auto* fila = new QHBoxLayout(c.contenedor);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(6);
    c.giro = new IndicadorCircular(14, 2, c.contenedor);
    c.giro->hide();
    c.texto = new QLabel(c.contenedor);
    c.texto->setObjectName(nombre);
    c.texto->setTextFormat(Qt::PlainText);
    c.texto->setWordWrap(true);
    fila->addWidget(c.giro, 0, Qt::AlignTop);
    fila->addWidget(c.texto, 1);
    return c;
}

QString ArticuloValidacionSkuMensajes::texto(bool validando, std::optional<bool> disponible, bool mostrarHint,
                                             const QString& nombre) {
    // The order of the cases matters: a running check hides an earlier answer, so validando with
    // disponible false gives "Validando SKU..." and not "Este SKU ya existe".
    if (validando) return QStringLiteral("Validando ") + nombre + QStringLiteral("...");
    if (disponible == true) return nombre + QStringLiteral(" disponible");
    if (disponible == false) return QStringLiteral("Este ") + nombre + QStringLiteral(" ya existe");
    if (mostrarHint) return nombre + QStringLiteral(u": se valida automáticamente mientras escribes.");
    return {};
}

void ArticuloValidacionSkuMensajes::pintar_(Columna& c, bool validando, std::optional<bool> disponible,
                                            bool mostrarHint, const QString& nombre) {
    // The theme is read on each paint, so a change of colours reaches the labels at the next call
    // to mostrar.
    const auto& colores = AppTheme::actual().colores;
    c.giro->setVisible(validando);
    c.texto->setText(texto(validando, disponible, mostrarHint, nombre));
    // A leftover answer does not count during a check, and disponible is dereferenced below only
    // when this is true.
    const bool resultado = !validando && disponible.has_value();
    const QColor color = !resultado    ? colores.onSurfaceVariant
                         : *disponible ? kVerdeDisponible
                                       : colores.error;
    c.texto->setStyleSheet(
        QStringLiteral("QLabel { font-size: 12px; color: %1; font-weight: %2; }")
            .arg(estilos_kit::css(color), resultado ? QStringLiteral("600") : QStringLiteral("normal")));
}

void ArticuloValidacionSkuMensajes::mostrar(const EstadoValidacionSku& e) {
    pintar_(sku_, e.validandoSku, e.skuDisponible, e.mostrarHint, QStringLiteral("SKU"));
    skuProveedor_.contenedor->setVisible(e.mostrarSkuProveedor);
    // The hidden column is not repainted and may keep old text, which is why the test below looks
    // at its label only when the column is shown.
    if (e.mostrarSkuProveedor)
        pintar_(skuProveedor_, e.validandoSkuProveedor, e.skuProveedorDisponible, e.mostrarHint,
                QStringLiteral("SKU proveedor"));
    // Sin nada que decir la fila no deja un hueco entre el SKU y el código de barras.
    const bool hayAlgo = e.validandoSku || !sku_.texto->text().isEmpty() ||
                         (e.mostrarSkuProveedor && (e.validandoSkuProveedor || !skuProveedor_.texto->text().isEmpty()));
    // Without a parent, show() would open the row as a window of its own, so it is left as it is.
    if (!hayAlgo)
        hide();
    else if (parentWidget())
        show();
}

} // namespace nuvra
