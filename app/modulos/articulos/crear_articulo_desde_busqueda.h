#pragma once

#include <QFrame>
#include <QMargins>
#include <QString>
#include <functional>

class QLabel;
class QPushButton;

namespace nuvra {

// El aviso de una búsqueda sin resultados con la oferta de crear el artículo: el editor de
// ventas lo usa en tamaño normal; el ingreso de mercancía y los formularios de kits y
// precargas, en compacto.
class CrearArticuloDesdeBusquedaBanner : public QFrame {
    Q_OBJECT
public:
    CrearArticuloDesdeBusquedaBanner(QString busqueda, std::function<void()> alCrear, QMargins margen = {},
                                     bool compacto = false, QWidget* parent = nullptr);

    // "Sin coincidencias para «texto»" o, en blanco, "Sin coincidencias".
    static QString textoSinCoincidencias(const QString& busqueda);

private:
    void alPulsarCrear_();
    void pintar_();

    std::function<void()> alCrear_;
    bool compacto_;
    QLabel* icono_ = nullptr;
    QPushButton* crear_ = nullptr;
};

} // namespace nuvra
