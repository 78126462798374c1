/*
 * Builds the view element of one ledger line, with its texts, its amount and the action that opens
 * its receipt.
 */
#include "modulos/cintas_saldo/adaptador_cinta_saldo.h"

#include "modulos/ventas/cobranza/cinta/parsear_renglon_cinta.h"

#include <QStringList>

namespace nuvra {

ElementoVistaCinta elementoRenglonCinta(const RenglonMovimiento& r, const QString& origen,
                                        bool fuenteConAhorro, bool ultimo,
                                        CintaSaldoControllerBase* controlador) {
    ElementoVistaCinta f;
    f.tipo = ElementoVistaCinta::Tipo::renglon;
    f.titulo = conceptoVisibleCinta(r.concepto, r.textoCaptura);
    if (f.titulo.isEmpty()) f.titulo = QStringLiteral("(sin concepto)");
    // Only the pieces that exist are joined, so no separator is left hanging: origin "Caja" and
    // user "Ana" alone give "Caja · Ana".
    QStringList partes;
    if (!origen.isEmpty()) partes << origen;
    if (r.fuente) partes << etiquetaFuenteAhorro(*r.fuente, fuenteConAhorro);
    if (const QString d = fechaRenglonCinta(r.creadoEn); !d.isEmpty()) partes << d;
    if (!r.nombreUsuario.trimmed().isEmpty()) partes << r.nombreUsuario;
    f.subtitulo = partes.join(QStringLiteral(u" · "));
    f.monto = r.monto;
    f.ultimo = ultimo;
    f.comprobante = r.comprobante;
    // The action keeps its own copy of the receipt but a bare pointer to the controller, which
    // must outlive it.
    if (r.comprobante)
        f.abrirComprobante = [controlador, comp = *r.comprobante] { controlador->abrirComprobante(comp); };
    return f;
}

} // namespace nuvra
