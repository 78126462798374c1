#pragma once

#include "core/ui/avisar_fallo.h"
#include "models/articulo_lista_item.h"
#include "models/datos_etiqueta_articulo.h"

#include <QDateTime>
#include <QPixmap>
#include <QPushButton>
#include <QString>
#include <functional>
#include <optional>

class QObject;

namespace nuvra {

// Cómo se avisa la falla de una lectura de las pantallas de ingresos: una petición fallida dice
// lo que contestó el servidor ("Error de red" si no dijo nada); otra falla, `otra`.
ComoAvisarFallo avisoFallaIngreso(const std::exception_ptr& fallo, const QString& otra);

// La miniatura cuadrada de un artículo o documento en las pantallas de ingresos: la foto
// recortada al cuadro, un anillo mientras llega, la foto rota si falla y, sin dirección, el
// icono dado. `alLlegar` se llama cuando la foto termina de llegar, mientras viva `guardia`.
QPixmap miniaturaIngreso(const QString& url, int lado, qreal dpr, QObject* guardia, std::function<void()> alLlegar,
                         const QString& iconoSinFoto = QStringLiteral("inventory_2"), int radio = 8);

// Un renglón que se toca entero (sugerencia, documento, resultado): plano y del tamaño de lo que
// lleva dentro. QPushButton se mide con su propio texto, aquí vacío; así los renglones de
// dentro se ven enteros aunque bajen de línea. Sus hijos dejan pasar el clic.
class RenglonTocableIngreso : public QPushButton {
    Q_OBJECT
public:
    explicit RenglonTocableIngreso(const QString& nombre, QWidget* parent = nullptr);

    // Tras llenar su layout: los hijos dejan pasar el clic al renglón.
    void listo();
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int ancho) const override;
};

// La etiqueta de una línea: con el artículo del catálogo, sus datos; sin él, los de la línea,
// sin código de barras ni precio.
DatosEtiquetaArticulo etiquetaLineaIngreso(const std::optional<ArticuloListaItem>& articulo, const QString& nombre,
                                           const QString& sku, qint64 idArticulo, int copias);

// "dd/MM/aaaa" de una fecha; "-" sin ella.
QString fechaTextoIngreso(const std::optional<QDateTime>& fecha);

} // namespace nuvra
