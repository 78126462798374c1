#include "marco/plataforma/impresion_sistema_plataforma.h"

#include "marco/plataforma/modulo_salida.h"
#include "marco/plataforma/rasterizador_pdf.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <qcoro/qcorosignal.h>

namespace nuvra {

namespace {

QWidget* ventanaParaImprimir() {
    if (auto* w = QApplication::activeWindow()) return w;
    for (auto* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->isWindow()) return w;
    return nullptr;
}

// Pinta las páginas del PDF de la disposición a la resolución de la impresora, cada una
// sobre una hoja, desde la esquina del papel.
QCoro::Task<bool> imprimirEn(HojaImpresoraSistema& hoja, DisposicionImpresion disposicion) {
    auto disponer = disposicion(hoja.formato());
    QByteArray pdf = co_await std::move(disponer);
    auto apertura = RasterizadorPdf::abrir(std::move(pdf));
    auto raster = co_await std::move(apertura);
    const double ppp = hoja.resolucion();
    if (!hoja.comenzar()) co_return false;
    for (int i = 0; i < raster->paginas(); ++i) {
        // Por franjas: una carta a 1200 ppp son 134 millones de pixeles, y entera se copiaba
        // dos veces antes de llegar al papel. Una página que a la resolución de la impresora
        // pasa de 300 millones (una doble carta a 1200 ppp cabe; una de 200 pulgadas pedía
        // 14 000 millones) se dibuja a menos y la impresora la agranda.
        const QSizeF puntos = raster->tamanoPuntos(i);
        const double pixeles = puntos.width() * puntos.height() * ppp * ppp / (72.0 * 72.0);
        const double limite = 300e6;
        const double pppDibujo = pixeles > limite ? ppp * std::sqrt(limite / pixeles) * 0.999 : ppp;
        const double escala = ppp / pppDibujo;
        const QSize px = raster->medida(i, pppDibujo);
        const int porFranja = RasterizadorPdf::renglonesPorFranja(px.width());
        int desde = 0;
        do {
            auto dibujo = raster->franja(i, pppDibujo, 0, desde, std::min(porFranja, px.height() - desde));
            PaginaRgba p = co_await std::move(dibujo);
            if (desde == 0 && i > 0 && !hoja.nuevaPagina()) co_return hoja.terminar();
            if (p.ancho > 0 && p.alto > 0) {
                const QImage imagen(reinterpret_cast<const uchar*>(p.rgba.constData()), p.ancho, p.alto,
                                    p.ancho * 4, QImage::Format_RGBA8888);
                hoja.dibujar(imagen, QRectF(0, desde * escala, p.ancho * escala, p.alto * escala));
            }
            desde += porFranja;
        } while (desde < px.height());
    }
    co_return hoja.terminar();
}

// Las impresoras del sistema por Qt PrintSupport, en el módulo de salida que se carga al
// primer uso.
class ImpresionSistemaEscritorio : public ImpresionSistemaPlataforma {
public:
    QCoro::Task<QList<ImpresoraSistema>> impresoras() override { co_return moduloSalida().impresoras(); }

    QCoro::Task<bool> imprimirDirecto(ImpresoraSistema impresora, DisposicionImpresion disposicion,
                                      QString trabajo, FormatoPaginaImpresion formato,
                                      bool usarPapelDelDriver) override {
        const auto hoja = moduloSalida().nuevaHoja(impresora.url, trabajo, formato, usarPapelDelDriver);
        if (!hoja) co_return false;
        auto impresion = imprimirEn(*hoja, std::move(disposicion));
        co_return co_await std::move(impresion);
    }

    QCoro::Task<> abrirDialogo(DisposicionImpresion disposicion, QString trabajo,
                               FormatoPaginaImpresion formato, bool usarPapelDelDriver) override {
        const ModuloSalida& modulo = moduloSalida();
        const auto hoja = modulo.nuevaHoja(QString(), trabajo, formato, usarPapelDelDriver);
        if (!hoja) co_return;
        QDialog* dialogo = modulo.crearDialogoImpresion(*hoja, ventanaParaImprimir());
        QPointer<QDialog> d(dialogo);
        dialogo->open();
        const int r = co_await qCoro(dialogo, &QDialog::finished);
        if (d) d->deleteLater();
        if (r == QDialog::Accepted) {
            auto impresion = imprimirEn(*hoja, std::move(disposicion));
            co_await std::move(impresion);
        }
    }
};

std::shared_ptr<ImpresionSistemaPlataforma>& impresionSistemaDelProceso() {
    static std::shared_ptr<ImpresionSistemaPlataforma> p = std::make_shared<ImpresionSistemaEscritorio>();
    return p;
}

} // namespace

ImpresionSistemaPlataforma& ImpresionSistemaPlataforma::actual() {
    return *impresionSistemaDelProceso();
}

void ImpresionSistemaPlataforma::reemplazar(std::shared_ptr<ImpresionSistemaPlataforma> plataforma) {
    impresionSistemaDelProceso() =
        plataforma ? std::move(plataforma) : std::make_shared<ImpresionSistemaEscritorio>();
}

} // namespace nuvra
