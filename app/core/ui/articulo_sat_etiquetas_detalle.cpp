/*
 * Shows three SAT keys as chips under a heading with a loading indicator. New product or unit keys
 * go through resolver_(), which draws the bare keys at once and launches a catalogue lookup that
 * redraws them with descriptions. dibujar_() rebuilds the chips from the members, so these must be
 * up to date before it is called. The vuelta_ counter ties each lookup to the request that started
 * it.
 */
#include "core/ui/articulo_sat_etiquetas_detalle.h"

#include "core/sat/articulo_sat_datos.h"
#include "core/sat/catalogo_claves_sat.h"
#include "core/services/enlace_servicio.h"
#include "core/ui/chip_dato_copiable.h"
#include "core/ui/fila_ajustable.h"
#include "core/ui/indicador_circular.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "marco/resultado.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace nuvra {

namespace {
QString oGuion(const QString& t) {
    return t.isEmpty() ? QStringLiteral("-") : t;
}
} // namespace

ArticuloSatEtiquetasDetalle::ArticuloSatEtiquetasDetalle(const QString& claveProdServ,
                                                         const QString& claveUnidad, const QString& objetoImp,
                                                         QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("articuloSatEtiquetasDetalle"));
    auto* titulo = new QLabel(QStringLiteral("Facturación SAT"));
    titulo->setObjectName(QStringLiteral("titulo"));
    titulo->setProperty("estiloTexto", QStringLiteral("tituloMediano"));
    titulo->setStyleSheet(QStringLiteral("font-weight: 700;"));
    giro_ = new IndicadorCircular(14, 2);
    giro_->setObjectName(QStringLiteral("cargando"));
    auto* encabezado = new QHBoxLayout;
    encabezado->setSpacing(8);
    encabezado->addWidget(titulo);
    encabezado->addWidget(giro_);
    encabezado->addStretch(1);
    chips_ = new QWidget;
    QSizePolicy politica(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Marks the height of the chip area as dependent on the width it is given.
    politica.setHeightForWidth(true);
    chips_->setSizePolicy(politica);
    filaChips_ = new FilaAjustable(chips_, 8, Qt::AlignLeft | Qt::AlignTop);
    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(8);
    columna->addLayout(encabezado);
    columna->addWidget(chips_);
    prodServ_ = claveProdServ;
    unidad_ = claveUnidad;
    objetoImp_ = objetoImp;
    resolver_();
}

void ArticuloSatEtiquetasDetalle::setClaves(const QString& claveProdServ, const QString& claveUnidad,
                                            const QString& objetoImp) {
    // Must be worked out before the members are overwritten, or the keys would never differ.
    const bool otrasClaves = claveProdServ != prodServ_ || claveUnidad != unidad_;
    prodServ_ = claveProdServ;
    unidad_ = claveUnidad;
    objetoImp_ = objetoImp;
    // The lookup does not use objetoImp, so a change in that value alone only needs a redraw.
    if (otrasClaves)
        resolver_();
    else
        dibujar_();
}

void ArticuloSatEtiquetasDetalle::resolver_() {
    const QString ps = prodServ_.trimmed();
    const QString un = unidad_.trimmed();
    textoProdServ_ = oGuion(ps);
    textoUnidad_ = oGuion(un);
    cargando_ = true;
    // Each request takes a new number. If request 2 starts while request 1 is waiting, vuelta_ is
    // 2 and the answer that carries 1 is dropped.
    const quint64 vuelta = ++vuelta_;
    dibujar_();
    // Without a catalogue the indicator is turned off again and the bare keys, or a dash for an
    // empty one, remain as the final text.
    if (!EnlaceServicio<CatalogoClavesSat>::actual()) {
        cargando_ = false;
        dibujar_();
        return;
    }
    lanzar(resolverTarea_(ps, un, vuelta), QStringLiteral("Clave SAT"));
}

QCoro::Task<> ArticuloSatEtiquetasDetalle::resolverTarea_(QString ps, QString un, quint64 vuelta) {
    using Clave = Resultado<std::optional<ClaveSatItem>>;
    auto* api = EnlaceServicio<CatalogoClavesSat>::actual();
    // Sin respuesta quedan los textos que ya había.
    Clave itemPs = std::optional<ClaveSatItem>{};
    if (!ps.isEmpty()) itemPs = co_await intentar(api->resolverClaveProdServ(ps));
    Clave itemUn = std::optional<ClaveSatItem>{};
    // The unit is not requested once the product lookup has failed, because the texts are only
    // replaced when both succeed.
    if (itemPs && !un.isEmpty()) itemUn = co_await intentar(api->resolverClaveUnidad(un));
    // Comes after both waits and before any member is written: an outdated task must neither
    // replace the newer texts nor turn off the indicator of the lookup still running.
    if (vuelta_ != vuelta) co_return;
    if (itemPs && itemUn) {
        auto texto = [](const QString& clave, const std::optional<ClaveSatItem>& item) {
            if (clave.isEmpty()) return QStringLiteral("-");
            if (item) return etiquetaClaveSatConDescripcion(item->clave, item->descripcion);
            // The request succeeded but brought no item: a key "ABC" becomes "ABC (no vigente)".
            return clave + QStringLiteral(" (no vigente)");
        };
        textoProdServ_ = texto(ps, *itemPs);
        textoUnidad_ = texto(un, *itemUn);
    }
    cargando_ = false;
    dibujar_();
}

void ArticuloSatEtiquetasDetalle::dibujar_() {
    giro_->setVisible(cargando_);
    while (auto* item = filaChips_->takeAt(0)) {
        if (auto* w = item->widget()) {
            // deleteLater waits for the event loop, so the old chip is hidden now to keep it from
            // showing among the new ones. takeAt hands over the layout item, which is deleted
            // separately from its widget.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const QString ps = prodServ_.trimmed();
    const QString un = unidad_.trimmed();
    const QString oi = objetoImp_.trimmed();
    const QString textoOi = etiquetaObjetoImpSat(objetoImp_);
    // Each chip receives both the bare key and the display text; when the key is blank, the
    // display text takes its place.
    filaChips_->addWidget(new ChipDatoCopiable(
        {QStringLiteral("SAT ProdServ"), ps.isEmpty() ? textoProdServ_ : ps, textoProdServ_,
         QStringLiteral("qr_code"), std::nullopt, false, QStringLiteral("copiar-sat-prodserv-detalle")}));
    filaChips_->addWidget(new ChipDatoCopiable(
        {QStringLiteral("SAT Unidad"), un.isEmpty() ? textoUnidad_ : un, textoUnidad_,
         QStringLiteral("straighten"), std::nullopt, false, QStringLiteral("copiar-sat-unidad-detalle")}));
    filaChips_->addWidget(new ChipDatoCopiable({QStringLiteral("ObjetoImp"), oi.isEmpty() ? textoOi : oi,
                                                textoOi, QStringLiteral("receipt"), std::nullopt, false,
                                                QStringLiteral("copiar-sat-objetoimp-detalle")}));
    filaChips_->invalidate();
    updateGeometry();
}

} // namespace nuvra
