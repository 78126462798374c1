#pragma once

#include "marco/plataforma/impresion_sistema_plataforma.h"

#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;

namespace nuvra {

// La lista de impresoras del sistema para un uso (tickets, hojas, etiquetas): "Preguntar"
// primero, luego las impresoras y, si la guardada ya no está, ella con " (no encontrada)".
// Se rehace cuando cambian la etiqueta, la URL guardada o cuántas impresoras hay.
class SelectorImpresoraWindows : public QWidget {
    Q_OBJECT
public:
    using AlElegir = std::function<void(const std::optional<ImpresoraSistema>&)>;

    SelectorImpresoraWindows(const QString& nombreObjeto, AlElegir alElegir, QWidget* parent = nullptr);

    void actualizar(const QString& etiqueta, const QList<ImpresoraSistema>& impresoras, const QString& urlGuardada,
                    const QString& nombreGuardado);
    QComboBox* lista() const { return lista_; }

    static inline const QString textoPreguntar = QStringLiteral("Preguntar (mostrar diálogo)");

private:
    void elegido_(int indice);

    AlElegir alElegir_;
    QLabel* etiqueta_ = nullptr;
    QComboBox* lista_ = nullptr;
    QList<ImpresoraSistema> impresoras_;
    QString etiquetaHecha_;
    QString urlHecha_;
    qsizetype cuantasHechas_ = -1;
};

} // namespace nuvra
