#pragma once

#include "core/ui/dialogo_tarjeta.h"
#include "models/kit_venta.h"
#include "models/precarga_venta.h"

#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class QListView;

namespace nuvra {

// Un renglón de la hoja: su id, el icono, el nombre y la línea de detalle.
struct FilaSelectorVenta {
    qint64 id = 0;
    QString icono;
    QString titulo;
    QString subtitulo;
};

// La hoja que sube desde abajo con los kits o las precargas para elegir uno. Tocar un
// renglón (o Enter sobre él) la cierra con su id; tocar fuera o Esc, sin elección.
class SelectorKitPrecargaSheet : public DialogoTarjeta {
    Q_OBJECT
public:
    SelectorKitPrecargaSheet(QWidget* ventana, const QString& titulo, QList<FilaSelectorVenta> filas);

    // El 55 % del alto de la ventana, nunca menos de 240 ni más de 480.
    static int alturaHoja(int altoVentana);
    // "SKU K-1 · $1,250": el precio sin decimales.
    static QString subtituloKit(const KitVenta& kit);
    static QString subtituloPrecarga(const PrecargaVenta& precarga);

    static QCoro::Task<std::optional<qint64>> elegirKit(QList<KitVenta> kits, QWidget* contexto = nullptr);
    static QCoro::Task<std::optional<qint64>> elegirPrecarga(QList<PrecargaVenta> precargas,
                                                             QWidget* contexto = nullptr);

private:
    static QCoro::Task<std::optional<qint64>> elegir_(QString nombre, QString titulo,
                                                      QList<FilaSelectorVenta> filas, QWidget* contexto);
    QListView* lista_ = nullptr;
};

} // namespace nuvra
